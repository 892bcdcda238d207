import QtQuick
import QtQuick.Controls
import NelvoPos

// A count in the top bar that opens what it counts: a 32-pixel pill inside a 44-pixel target.
// It never takes the keyboard focus, so a scan after a tap still reaches the scan field.
AbstractButton {
    id: pill

    property color fill: NelvoPosApp.amberContainer
    property color ink: "#6b3f00"
    property color edge: Qt.rgba(0.7, 0.42, 0, 0.35)

    focusPolicy: Qt.NoFocus
    implicitWidth: Math.max(NelvoPosApp.minTouchSize, label.implicitWidth + 24)
    implicitHeight: NelvoPosApp.minTouchSize
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (pill.enabled) pill.clicked()

    background: Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 32
        radius: 16
        color: pill.down ? Qt.darker(pill.fill, 1.08) : pill.fill
        border.width: 1
        border.color: pill.edge
    }
    contentItem: Label {
        id: label
        text: pill.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: pill.ink
        font.pixelSize: 14
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
}
