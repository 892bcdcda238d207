import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    color: "#F4F6F5"
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Label { text: "Merhaba"; font.pixelSize: 24 }
        Button { text: "Tamam"; highlighted: true }
    }
}
