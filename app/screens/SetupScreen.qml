import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// Pairs the terminal with its six-digit setup code.
Item {
    objectName: "setupScreen"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(360, parent.width - 32)
        spacing: 12

        Label {
            text: "Kurulum kodu"
            font.pixelSize: 20
            font.bold: true
        }
        TextField {
            id: code
            objectName: "setupCode"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
            onAccepted: if (text.length === 6) AuthState.startActivate(text)
            focus: true
        }
        Label {
            objectName: "setupError"
            Layout.fillWidth: true
            visible: AuthState.error !== ""
            text: AuthState.error
            color: NelvoPosApp.error
            wrapMode: Text.WordWrap
        }
        FilledButton {
            objectName: "setupSubmit"
            Layout.fillWidth: true
            text: "Bağlan"
            enabled: code.text.length === 6 && !AuthState.loading
            onClicked: AuthState.startActivate(code.text)
        }
    }
}
