import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// Across the screen while the session is offline.
Rectangle {
    objectName: "offlineBanner"
    implicitHeight: text.implicitHeight + 20
    radius: 12
    color: NelvoPosApp.amberContainer
    border.width: 1
    border.color: Qt.rgba(0.7, 0.42, 0, 0.35)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text.text

    Label {
        id: text
        anchors.fill: parent
        anchors.margins: 10
        anchors.leftMargin: 16
        verticalAlignment: Text.AlignVCenter
        text: "Sunucuya bağlanılamadı. Bağlantı gelince oturum otomatik doğrulanır."
        wrapMode: Text.Wrap
        color: "#6b3f00"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
}
