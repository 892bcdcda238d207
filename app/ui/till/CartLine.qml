import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// One cart line: name and unit price; minus, quantity, plus.
Rectangle {
    id: line
    objectName: "cartLine"

    required property var productId
    required property string name
    required property string priceText
    required property var quantity
    // Tighter in the compact cart: two lines fit where one did.
    property bool compact: false
    signal minus()
    signal plus()

    // Compact: the line is as tall as its buttons; the list's spacing keeps them apart.
    implicitHeight: row.implicitHeight + (compact ? 0 : 16)
    // Scrolled out of the list: not drawn, and not reported to screen readers as showing.
    visible: !ListView.view || (y + height > ListView.view.contentY
                                && y < ListView.view.contentY + ListView.view.height)
    radius: NelvoPosApp.radiusField
    color: NelvoPosApp.cartLine
    border.width: 1
    border.color: NelvoPosApp.cartLine

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: NelvoPosApp.spaceLarge
        anchors.rightMargin: NelvoPosApp.spaceGap
        spacing: NelvoPosApp.spaceGap
        ColumnLayout {
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceHairline
            PlainLabel {
                objectName: "lineName"
                Layout.fillWidth: true
                text: line.name
                font.pixelSize: NelvoPosApp.typeBodyLarge
                font.bold: true
                color: NelvoPosApp.onCart
                elide: Text.ElideRight
            }
            PlainLabel {
                text: line.priceText
                font.pixelSize: NelvoPosApp.typeFootnote
                color: NelvoPosApp.onCartMuted
            }
        }
        RoundIconButton {
            objectName: "minusButton"
            iconName: "minus"
            hint: "Azalt: " + line.name
            showHint: false
            onClicked: line.minus()
        }
        PlainLabel {
            objectName: "lineQuantity"
            Layout.minimumWidth: NelvoPosApp.quantityWidth
            horizontalAlignment: Text.AlignHCenter
            text: line.quantity
            font.pixelSize: NelvoPosApp.typeTitleSmall
            font.bold: true
            color: NelvoPosApp.onCart
        }
        RoundIconButton {
            objectName: "plusButton"
            iconName: "plus"
            hint: "Artır: " + line.name
            showHint: false
            onClicked: line.plus()
        }
    }
}
