#include "soft_grid_delegate.h"

#include <cmath>

namespace nelvo {

int SoftGridDelegate::columnsFor(double width, double maxTileWidth) {
    const double columns = std::ceil(width / (maxTileWidth + kSpacing));
    return std::isfinite(columns) && columns > 1 ? static_cast<int>(columns) : 1;
}

double SoftGridDelegate::tileWidthFor(double width, double maxTileWidth) {
    const int n = columnsFor(width, maxTileWidth);
    return std::max(0.0, (width - kSpacing * (n - 1)) / n);
}

void SoftGridDelegate::setWidth(double width) {
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

void SoftGridDelegate::setMaxTileWidth(double width) {
    if (width == m_maxTileWidth)
        return;
    m_maxTileWidth = width;
    emit changed();
}

void SoftGridDelegate::setTileHeight(double height) {
    if (height == m_tileHeight)
        return;
    m_tileHeight = height;
    emit changed();
}

} // namespace nelvo
