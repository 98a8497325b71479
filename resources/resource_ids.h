// Resource identifiers shared by the resource scripts and the runtime.
#pragma once
#define IDI_PARLO 107
#define IDS_DESCRIPTION 1
#define IDD_PASSWORD 150
#define IDC_PASSWORD_EDIT 1000
#define IDD_CONFIGURE 2003
#define IDC_PREVIEW_FRAME 1007
