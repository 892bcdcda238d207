import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import NelvoPos

// The application's filled button: brand colour (or `fill`), never smaller than a fingertip
// (48 by 48).
Button {
    id: button
    // UI automation and screen readers press it through its accessible action.
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    property color fill: NelvoPosApp.primary

    // Texts stand exactly as written; no upper-casing by the style.
    font.capitalization: Font.MixedCase
    font.weight: Font.DemiBold
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    implicitWidth: Math.max(NelvoPosApp.minTouchSize, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(NelvoPosApp.minTouchSize, implicitContentHeight + topPadding + bottomPadding)

    contentItem: PlainLabel {
        text: button.text
        font: button.font
        color: button.enabled ? NelvoPosApp.onPrimary : NelvoPosApp.disabledText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: NelvoPosApp.radiusControl
        color: !button.enabled ? NelvoPosApp.disabledFill : button.down ? Qt.darker(button.fill, 1.2) : button.fill
    }
}
