import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The sales state's short message, floating near the top: green with a check mark, or red
// with the error icon.
Rectangle {
    id: banner
    objectName: "flashBanner"

    property string message
    property bool error: false
    // The room it has: the window's width less its margins.
    property real maxWidth: NelvoPosApp.flashWidth

    visible: message !== ""
    width: Math.min(NelvoPosApp.flashWidth, maxWidth, implicitWidth)
    implicitWidth: row.implicitWidth + 36
    implicitHeight: Math.max(NelvoPosApp.flashMinHeight, row.implicitHeight + 24)
    radius: NelvoPosApp.tileRadius
    color: error ? NelvoPosApp.errorContainer : NelvoPosApp.successContainer
    border.width: 1
    border.color: error ? NelvoPosApp.errorEdge : NelvoPosApp.successEdge
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: NelvoPosApp.spaceXSmall
        anchors.bottomMargin: -NelvoPosApp.spaceXSmall
        radius: parent.radius
        color: NelvoPosApp.bannerShadow
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: NelvoPosApp.spaceWide
        anchors.rightMargin: NelvoPosApp.spaceWide
        spacing: NelvoPosApp.spaceMedium
        PosIcon {
            objectName: "flashIcon"
            iconName: banner.error ? "error" : "check"
            size: NelvoPosApp.iconXLarge
            color: banner.error ? NelvoPosApp.error : NelvoPosApp.onSuccessContainer
        }
        PlainLabel {
            objectName: "flashText"
            Layout.fillWidth: true
            Layout.maximumWidth: Math.min(NelvoPosApp.flashWidth, banner.maxWidth) - 36 - 34
            text: banner.message
            wrapMode: Text.Wrap
            font.pixelSize: NelvoPosApp.typeBodyLarge
            font.weight: Font.DemiBold
            color: banner.error ? NelvoPosApp.error : NelvoPosApp.onSuccessContainer
            Accessible.ignored: true
        }
    }
}
