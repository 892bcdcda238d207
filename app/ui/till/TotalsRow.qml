import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// One line of the cart's totals: the label filling the width, the value on the right.
RowLayout {
    id: row
    property string label
    property string value
    property bool bold: false
    // Smaller type in the compact cart, which gives its height to the lines.
    property bool compact: false
    readonly property alias valueText: valueLabel.text

    PlainLabel {
        Layout.fillWidth: true
        text: row.label
        color: NelvoPosApp.onCart
        font.pixelSize: row.bold ? (row.compact ? NelvoPosApp.typeTitleSmall : NelvoPosApp.typeTitleLarge) : (row.compact ? NelvoPosApp.typeBody : NelvoPosApp.typeBodyLarge)
        font.bold: row.bold
    }
    PlainLabel {
        id: valueLabel
        objectName: "value"
        text: row.value
        color: NelvoPosApp.onCart
        font.pixelSize: row.bold ? (row.compact ? NelvoPosApp.typeHeadlineMedium : NelvoPosApp.typeHeadlineLarge) : (row.compact ? NelvoPosApp.typeBody : NelvoPosApp.typeBodyLarge)
        font.bold: row.bold
    }
}
