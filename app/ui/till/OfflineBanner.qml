import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// Across the screen while the session is offline.
Rectangle {
    objectName: "offlineBanner"
    // Smaller type on a narrow window: one line, and the height goes to the cart.
    property bool compact: false
    implicitHeight: text.implicitHeight + (compact ? 14 : 20)
    radius: NelvoPosApp.radiusField
    color: NelvoPosApp.amberContainer
    border.width: 1
    border.color: NelvoPosApp.amberEdge
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text.text

    PlainLabel {
        id: text
        anchors.fill: parent
        anchors.margins: compact ? NelvoPosApp.spaceBannerCompact : NelvoPosApp.spaceMedium
        anchors.leftMargin: compact ? NelvoPosApp.spaceLarge : NelvoPosApp.spaceSection
        verticalAlignment: Text.AlignVCenter
        // A refused certificate or a proxy's password is named: the cashier can act on it.
        text: (AuthState.offlineReason !== "" ? AuthState.offlineReason
                                              : "Sunucuya bağlanılamadı.")
              + " Bağlantı gelince oturum otomatik doğrulanır."
        wrapMode: Text.Wrap
        color: NelvoPosApp.onAmberContainer
        font.pixelSize: compact ? NelvoPosApp.typeFootnote : NelvoPosApp.typeBodyLarge
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
}
