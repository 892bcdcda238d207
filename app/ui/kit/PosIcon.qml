import QtQuick
import QtQuick.Controls.impl
import NelvoPos

// One of the application's icons (ui/kit/icons), tinted.
IconImage {
    id: icon
    property string iconName
    property real size: NelvoPosApp.iconXLarge
    width: size
    height: size
    sourceSize: Qt.size(size, size)
    source: iconName === "" ? "" : Qt.resolvedUrl("icons/" + iconName + ".svg")
    Accessible.ignored: true
}
