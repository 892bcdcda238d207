import QtQuick
import QtQuick.Controls
import NelvoPos

// An outlined round button holding one icon; its accessible name is its hover text.
AbstractButton {
    id: button
    // UI automation and screen readers press it through its accessible action.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    property string iconName
    property string hint
    property color ink: NelvoPosApp.onPrimary
    property real diameter: 44
    // Whether the hint also shows on hover (it always names the button for screen readers).
    property bool showHint: true

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.Button
    Accessible.name: hint
    ToolTip.visible: showHint && hint !== "" && hovered
    ToolTip.text: hint
    ToolTip.delay: 600

    background: Rectangle {
        radius: width / 2
        color: button.down ? NelvoPosApp.tint(button.ink, 0.18) : "transparent"
        border.width: 1.5
        border.color: NelvoPosApp.tint(button.ink, NelvoPosApp.ringAlpha)
    }
    contentItem: Item {
        PosIcon {
            anchors.centerIn: parent
            iconName: button.iconName
            size: button.diameter * 0.5
            color: button.ink
        }
    }
}
