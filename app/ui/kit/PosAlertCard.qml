import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// A notice: the error badge, title, message and one "Tamam" button.
PosDialogCard {
    id: card
    objectName: "posAlertCard"
    property string title
    property string message

    maxWidth: NelvoPosApp.dialogWidth

    ColumnLayout {
        width: parent.width
        spacing: NelvoPosApp.spaceXLarge
        DialogBadge {
            Layout.alignment: Qt.AlignHCenter
            icon: "error"
            tint: NelvoPosApp.error
        }
        PlainLabel {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: card.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: NelvoPosApp.typeHeadlineSmall
            font.bold: true
        }
        PlainLabel {
            objectName: "alertMessage"
            Layout.fillWidth: true
            text: card.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: NelvoPosApp.onSurfaceVariant
        }
        FilledButton {
            objectName: "alertOkButton"
            Layout.fillWidth: true
            text: "Tamam"
            onClicked: PosDialogs.popPosDialog()
        }
    }
}
