import QtQuick
import NelvoPos

// The reader's state: waiting, busy, success or error, drawn in a square of `size`.
Item {
    id: pulse
    objectName: "rfidPulse"

    property int pulseState: RfidPulseCanvas.Waiting
    property real size: NelvoPosApp.pulseSize
    readonly property alias canvas: canvas

    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.Indicator
    Accessible.name: pulseState === RfidPulseCanvas.Busy ? "İşleniyor"
                     : pulseState === RfidPulseCanvas.Success ? "Tamamlandı"
                     : pulseState === RfidPulseCanvas.Error ? "Hata" : "Kart bekleniyor"

    RfidPulseCanvas {
        id: canvas
        anchors.centerIn: parent
        width: pulse.size * extent
        height: width
        size: pulse.size
        pulseState: pulse.pulseState
    }
}
