import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import NelvoPos

// The application's outlined button, never smaller than a fingertip (48 by 48).
Button {
    id: button
    // UI automation and screen readers press it through its accessible action.
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    flat: true
    topInset: 0
    bottomInset: 0
    font.capitalization: Font.MixedCase
    implicitWidth: Math.max(NelvoPosApp.minTouchSize, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(NelvoPosApp.minTouchSize, implicitContentHeight + topPadding + bottomPadding)
    Material.foreground: NelvoPosApp.primary
    contentItem: PlainLabel {
        text: button.text
        font: button.font
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.enabled ? button.Material.foreground : button.Material.hintTextColor
    }
    background: Rectangle {
        radius: NelvoPosApp.radiusButtonSmall
        color: button.down ? NelvoPosApp.primaryPressed : "transparent"
        border.width: 1
        border.color: button.enabled ? NelvoPosApp.outline : NelvoPosApp.disabledEdge
    }
}
