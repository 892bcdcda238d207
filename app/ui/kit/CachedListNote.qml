import QtQuick
import QtQuick.Controls
import NelvoPos

// Says that the products shown are the ones loaded last, not the server's of now.
Rectangle {
    objectName: "cachedListNote"
    implicitHeight: note.implicitHeight + 16
    radius: NelvoPosApp.radiusControl
    color: NelvoPosApp.amberContainer
    border.width: 1
    border.color: NelvoPosApp.amberEdge
    Accessible.role: Accessible.StaticText
    Accessible.name: note.text

    PlainLabel {
        id: note
        anchors.fill: parent
        anchors.margins: NelvoPosApp.spaceGap
        anchors.leftMargin: NelvoPosApp.spaceLarge
        anchors.rightMargin: NelvoPosApp.spaceLarge
        verticalAlignment: Text.AlignVCenter
        text: "Çevrimdışı: son yüklenen ürün listesi gösteriliyor."
        wrapMode: Text.Wrap
        color: NelvoPosApp.onAmberContainer
        font.pixelSize: NelvoPosApp.typeBody
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
}
