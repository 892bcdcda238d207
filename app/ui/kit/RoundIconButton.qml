import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import NelvoPos

// An outlined round button holding one icon; its accessible name is its hover text.
AbstractButton {
    id: button
    // UI automation and screen readers press it through its accessible action.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    property string iconName
    property string hint
    property color ink: NelvoPosApp.onPrimary
    property real diameter: NelvoPosApp.touchTarget
    // Whether the hint also shows on hover (it always names the button for screen readers).
    property bool showHint: true

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.Button
    Accessible.name: hint
    // The hint may carry a product's name: its own tip, drawn as plain text.
    ToolTip {
        id: tip
        visible: button.showHint && button.hint !== "" && button.hovered
        text: button.hint
        delay: 600
        contentItem: PlainLabel {
            text: tip.text
            font: tip.font
            wrapMode: Text.Wrap
            color: tip.Material.toolTextColor
        }
    }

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
