/* The library's own version: the text of the header it was built with. */
#include <brennic/rtversion.h>

const char* rtGetVersion(void) { return BRENNIC_VERSION_STRING; }
