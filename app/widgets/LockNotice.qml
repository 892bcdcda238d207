import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The notice that the server has ended the session. Neither a tap beside it nor Escape
// closes it; only its own button does.
Popup {
    id: notice
    objectName: "lockNotice"

    property string message
    signal acknowledged()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    width: Math.min(420, (parent ? parent.width : 420) - 40)
    padding: 24

    contentItem: ColumnLayout {
        spacing: 16
        Label {
            text: "POS kullanılamıyor"
            font.pixelSize: 20
            font.bold: true
        }
        Label {
            objectName: "lockNoticeMessage"
            Layout.fillWidth: true
            text: notice.message
            wrapMode: Text.WordWrap
        }
        FilledButton {
            objectName: "lockNoticeOk"
            Layout.alignment: Qt.AlignRight
            text: "Tamam"
            onClicked: {
                notice.close()
                notice.acknowledged()
            }
        }
    }
}
