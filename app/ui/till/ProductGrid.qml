import QtQuick
import NelvoPos

// A product grid laid out by SoftGridDelegate: exactly its column count and tile width for
// `availableWidth`. A GridView fits floor(width / cellWidth) columns and its cells carry the
// 12 after each tile, so the view reaches 12 past the available width (nothing is drawn there).
GridView {
    id: grid
    objectName: "productGrid"

    property real availableWidth: 0
    property alias maxTileWidth: soft.maxTileWidth
    property alias tileHeight: soft.tileHeight
    readonly property alias layout: soft

    SoftGridDelegate {
        id: soft
        width: grid.availableWidth
    }

    // Half a pixel keeps rounding from losing the last column.
    width: soft.columns * soft.cellWidth + 0.5
    cellWidth: soft.cellWidth
    cellHeight: soft.cellHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    cacheBuffer: 2 * soft.cellHeight
}
