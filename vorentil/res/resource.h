// Resource ids shared by the .rc and the code (config_dialog.h mirrors the dialog's).
#ifndef VORENTIL_RES_RESOURCE_H_
#define VORENTIL_RES_RESOURCE_H_

#define IDI_VORENTIL 100
#define IDD_CONFIG 141
#define IDC_NEXT 140
#define IDC_RUSSIAN 1006
#define IDC_ENGLISH 1007
#define IDC_KC1 1008
#define IDC_KC2 1009
#define IDC_KC3 1010
#define IDC_GREETING_FRAME 1011
#define IDC_LANGUAGE_GROUP 1012
#define IDC_LEVEL_GROUP 1013
#define IDC_GREETING 1014
#define IDC_OPTIONS 1015

#endif  // VORENTIL_RES_RESOURCE_H_
