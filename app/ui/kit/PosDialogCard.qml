import QtQuick
import QtQuick.Controls
import NelvoPos

// The frame of every dialog: a rounded, softly shadowed white card, at most `maxWidth` wide
// and 0.88 of the window's height tall, the content inset by `padding` and clipped.
Item {
    id: card
    objectName: "posDialogCard"

    default property alias child: inner.data
    property real maxWidth: NelvoPosApp.dialogWidth
    property real padding: NelvoPosApp.spaceDialog
    property real leftPadding: padding
    property real topPadding: padding
    property real rightPadding: padding
    property real bottomPadding: padding
    // The content's natural height; long content scrolls inside it.
    property real contentHeight: inner.childrenRect.height

    readonly property real windowWidth: Window.width > 0 ? Window.width : 1366
    readonly property real windowHeight: Window.height > 0 ? Window.height : 768

    implicitWidth: Math.max(0, Math.min(maxWidth, windowWidth - 40))
    implicitHeight: Math.max(0, Math.min(contentHeight + topPadding + bottomPadding,
                                         windowHeight * 0.88, windowHeight - 48))

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: NelvoPosApp.spaceTight
        anchors.leftMargin: -NelvoPosApp.spaceHairline
        anchors.rightMargin: -NelvoPosApp.spaceHairline
        anchors.bottomMargin: -NelvoPosApp.spaceNudge
        radius: NelvoPosApp.radiusDialog
        color: NelvoPosApp.dialogShadow
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: NelvoPosApp.cardRadius
        color: NelvoPosApp.paper
        clip: true

        Item {
            id: inner
            anchors.fill: parent
            anchors.leftMargin: card.leftPadding
            anchors.topMargin: card.topPadding
            anchors.rightMargin: card.rightPadding
            anchors.bottomMargin: card.bottomPadding
        }
    }
}
