import QtQuick
import QtQuick.Controls.impl
import NelvoPos

// A round badge with an icon in the given colour.
Rectangle {
    id: badge
    property string icon: "help"
    property color tint: NelvoPosApp.onSurface

    implicitWidth: 64
    implicitHeight: 64
    radius: width / 2
    color: NelvoPosApp.tint(tint, 0.12)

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
