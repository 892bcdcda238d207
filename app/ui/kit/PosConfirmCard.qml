import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// A yes/no question: badge, title, message, "Vazgeç" and the confirm button.
PosDialogCard {
    id: card
    objectName: "posConfirmCard"
    property string title
    property string message
    property string confirmLabel
    property bool destructive: false

    maxWidth: NelvoPosApp.dialogWidth

    ColumnLayout {
        width: parent.width
        spacing: NelvoPosApp.spaceXLarge
        DialogBadge {
            Layout.alignment: Qt.AlignHCenter
            icon: card.destructive ? "delete" : "help"
            tint: card.destructive ? NelvoPosApp.error : NelvoPosApp.primary
        }
        PlainLabel {
            Layout.fillWidth: true
            text: card.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: NelvoPosApp.typeHeadlineSmall
            font.bold: true
        }
        PlainLabel {
            Layout.fillWidth: true
            text: card.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: NelvoPosApp.onSurfaceVariant
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge
            OutlinedButton {
                objectName: "cancelButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Vazgeç"
                onClicked: PosDialogs.popPosDialog(false)
            }
            FilledButton {
                objectName: "confirmButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: card.confirmLabel
                fill: card.destructive ? NelvoPosApp.error : NelvoPosApp.primary
                onClicked: PosDialogs.popPosDialog(true)
            }
        }
    }
}
