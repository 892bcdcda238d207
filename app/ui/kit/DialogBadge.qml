import QtQuick
import QtQuick.Controls.impl

// A round badge with an icon in the given colour.
Rectangle {
    id: badge
    property string icon: "help"
    property color tint: "black"

    implicitWidth: 64
    implicitHeight: 64
    radius: width / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)

    IconImage {
        objectName: "dialogIcon"
        property string iconName: badge.icon
        anchors.centerIn: parent
        width: 34
        height: 34
        sourceSize: Qt.size(34, 34)
        source: "icons/" + badge.icon + ".svg"
        color: badge.tint
    }
}
