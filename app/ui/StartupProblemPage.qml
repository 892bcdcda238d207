import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// Shown instead of the terminal while its stored data must not be touched: why, and a way to
// try again once the other window is closed or the file is free.
Item {
    id: page
    objectName: "startupProblemPage"
    required property StartupCheck check

    Rectangle {
        anchors.fill: parent
        color: NelvoPosApp.background
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: NelvoPosApp.spacePage
        contentWidth: width
        contentHeight: Math.max(height, card.height)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Rectangle {
            id: card
            objectName: "startupProblemCard"
            width: Math.min(NelvoPosApp.problemCardWidth, parent.width)
            height: column.implicitHeight + 56
            anchors.centerIn: parent
            radius: NelvoPosApp.radiusSheet
            color: NelvoPosApp.paper
            border.color: NelvoPosApp.cardEdge

            ColumnLayout {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: NelvoPosApp.spaceSheet
                spacing: NelvoPosApp.spaceXLarge

                DialogBadge {
                    Layout.alignment: Qt.AlignHCenter
                    icon: "error"
                    tint: NelvoPosApp.error
                }
                PlainLabel {
                    objectName: "problemTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: page.check.title
                    font.pixelSize: NelvoPosApp.typeHeadline
                    font.bold: true
                    color: NelvoPosApp.onSurface
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                PlainLabel {
                    objectName: "problemMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: page.check.message
                    color: NelvoPosApp.onSurfaceVariant
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: NelvoPosApp.spaceSmall
                    spacing: NelvoPosApp.spaceLarge
                    OutlinedButton {
                        objectName: "quitButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Kapat"
                        Accessible.name: text
                        onClicked: page.check.quit()
                    }
                    FilledButton {
                        objectName: "retryButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Tekrar dene"
                        Accessible.name: text
                        focus: true
                        onClicked: page.check.retry()
                    }
                }
            }
        }
    }
}
