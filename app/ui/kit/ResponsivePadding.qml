import QtQuick
import NelvoPos

// Holds its one child with the same margin on all four sides, by the window's width class.
Item {
    id: padding
    default property alias content: inner.data
    readonly property real margin: Responsive.outerMargin(Window.width)

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: padding.margin
    }
}
