/* Stream classes over the byte streams. C++ only. */
#ifndef BRENNIC_OSCSTREAM_H
#define BRENNIC_OSCSTREAM_H

#include <brennic/rtconfig.h>

#endif /* BRENNIC_OSCSTREAM_H */
