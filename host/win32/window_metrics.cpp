#include "window_metrics.h"

#include <shellscalingapi.h>

namespace nelvo::win32 {

unsigned monitorDpiAt(POINT point) {
    const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return 0;
    return dpiX;
}

} // namespace nelvo::win32
