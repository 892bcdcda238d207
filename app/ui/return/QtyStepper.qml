import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// Minus, the quantity in a fixed box, plus; `enabled` while its line is ticked. Holds no state
// of its own.
RowLayout {
    id: stepper
    objectName: "qtyStepper"
    property int value: 1
    property int max: 1
    property string itemName
    signal minus()
    signal plus()

    spacing: NelvoPosApp.spaceXSmall
    RoundIconButton {
        objectName: "qtyMinus"
        iconName: "minus"
        hint: "Azalt: " + stepper.itemName
        ink: NelvoPosApp.primary
        diameter: NelvoPosApp.touchTarget
        showHint: false
        enabled: stepper.value > 1
        opacity: enabled ? 1 : 0.4
        onClicked: stepper.minus()
    }
    PlainLabel {
        objectName: "qtyValue"
        Layout.preferredWidth: NelvoPosApp.quantityWidth
        horizontalAlignment: Text.AlignHCenter
        text: stepper.value
        font.pixelSize: NelvoPosApp.typeTitleSmall
        font.bold: true
        color: stepper.enabled ? NelvoPosApp.onSurface : NelvoPosApp.disabledInk
    }
    RoundIconButton {
        objectName: "qtyPlus"
        iconName: "plus"
        hint: "Artır: " + stepper.itemName
        ink: NelvoPosApp.primary
        diameter: NelvoPosApp.touchTarget
        showHint: false
        enabled: stepper.value < stepper.max
        opacity: enabled ? 1 : 0.4
        onClicked: stepper.plus()
    }
}
