// Resource identifiers shared by the resource script and the runtime.
#pragma once
#define IDI_PARLO 107
#define IDS_DESCRIPTION 1
