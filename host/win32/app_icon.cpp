#include "app_icon.h"

#include "resource_ids.h"

namespace nelvo::win32 {

HICON loadApplicationIcon(HMODULE module, int size) {
    return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(NELVO_ICON_ID), IMAGE_ICON, size,
                                         size, LR_DEFAULTCOLOR));
}

} // namespace nelvo::win32
