import QtQuick
import QtQuick.Controls.impl
import NelvoPos

// A round badge with an icon in the given colour.
Rectangle {
    id: badge
    property string icon: "help"
    property color tint: NelvoPosApp.onSurface

    implicitWidth: NelvoPosApp.badgeSize
    implicitHeight: NelvoPosApp.badgeSize
    radius: width / 2
    color: NelvoPosApp.tint(tint, 0.12)

    IconImage {
        objectName: "dialogIcon"
        property string iconName: badge.icon
        anchors.centerIn: parent
        width: NelvoPosApp.badgeIconSize
        height: NelvoPosApp.badgeIconSize
        sourceSize: Qt.size(NelvoPosApp.badgeIconSize, NelvoPosApp.badgeIconSize)
        source: "icons/" + badge.icon + ".svg"
        color: badge.tint
    }
}
