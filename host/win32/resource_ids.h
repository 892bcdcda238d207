// Resource identifiers shared by the resource script and the code; plain macros for the resource
// compiler.
#pragma once

#define NELVO_ICON_ID 101
