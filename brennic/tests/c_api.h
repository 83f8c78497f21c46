/* Checks written in C (c_api.c). Each returns 0 on success, else the number of the failed step. */
#ifndef BRENNIC_TESTS_C_API_H
#define BRENNIC_TESTS_C_API_H

#ifdef __cplusplus
extern "C" {
#endif

int CApiContextRoundTrip(void);
int CApiCodecValuesRoundTrip(void);
int CApiVersionAndStatusTexts(void);

#ifdef __cplusplus
}
#endif

#endif /* BRENNIC_TESTS_C_API_H */
