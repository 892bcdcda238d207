import QtQuick
import QtQuick.Controls.impl

// One of the application's icons (ui/kit/icons), tinted.
IconImage {
    id: icon
    property string iconName
    property real size: 24
    width: size
    height: size
    sourceSize: Qt.size(size, size)
    source: iconName === "" ? "" : Qt.resolvedUrl("icons/" + iconName + ".svg")
    Accessible.ignored: true
}
