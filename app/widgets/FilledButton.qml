import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import NelvoPos

// The application's filled button: brand colour, never smaller than a fingertip (48 by 48).
Button {
    highlighted: true
    // Texts stand exactly as written; no upper-casing by the style.
    font.capitalization: Font.MixedCase
    topInset: 0
    bottomInset: 0
    implicitWidth: Math.max(NelvoPosApp.minTouchSize, implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(NelvoPosApp.minTouchSize, implicitBackgroundHeight,
                             implicitContentHeight + topPadding + bottomPadding)
    Material.background: enabled ? NelvoPosApp.primary : undefined
    Material.foreground: NelvoPosApp.onPrimary
}
