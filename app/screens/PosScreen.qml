import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The sales screen's place while a user is signed in.
Item {
    objectName: "posScreen"

    required property PosState posState

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        Label {
            objectName: "posUserName"
            Layout.alignment: Qt.AlignHCenter
            text: AuthState.userName
            font.pixelSize: 22
            font.bold: true
        }
        Label {
            objectName: "posConnection"
            Layout.alignment: Qt.AlignHCenter
            text: AuthState.online ? "Çevrimiçi" : "Çevrimdışı"
            color: AuthState.online ? NelvoPosApp.primary : NelvoPosApp.error
        }
    }
}
