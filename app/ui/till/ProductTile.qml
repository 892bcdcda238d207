import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// One product of a grid as a single button: picture with the price, name, stock.
AbstractButton {
    id: tile
    // UI automation and screen readers press it through its accessible action.
    Accessible.onPressAction: if (tile.enabled) tile.clicked()
    objectName: "productTile"

    property string name
    property string priceText
    property int stock
    property bool lowStock
    property string image

    // Pooled, or scrolled out of the grid: not drawn, and not reported to screen readers as
    // showing.
    property bool pooled: false
    GridView.onPooled: pooled = true
    GridView.onReused: pooled = false
    visible: !pooled && (!GridView.view || (y + height > GridView.view.contentY
                                            && y < GridView.view.contentY + GridView.view.height))

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    padding: 0

    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: priceText

    background: Rectangle {
        radius: NelvoPosApp.tileRadius
        color: tile.down ? NelvoPosApp.tilePressed : NelvoPosApp.paper
        border.width: 1
        border.color: tile.hovered ? NelvoPosApp.primary : NelvoPosApp.outline
    }

    contentItem: ColumnLayout {
        spacing: 0

        // The upper six tenths: the picture, or the fast-food icon, with the price.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: tile.height * 0.6
            clip: true

            Rectangle {
                anchors.fill: parent
                anchors.margins: NelvoPosApp.spaceSmall
                radius: NelvoPosApp.radiusControl
                color: NelvoPosApp.pictureFill
                clip: true

                Image {
                    id: picture
                    objectName: "productPicture"
                    anchors.fill: parent
                    visible: tile.image !== "" && status === Image.Ready
                    source: tile.image
                    asynchronous: true
                    cache: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 2 * width
                }
                PosIcon {
                    objectName: "fastFoodIcon"
                    anchors.centerIn: parent
                    visible: tile.image === "" || picture.status === Image.Error
                    iconName: "fastfood"
                    size: Math.min(parent.width, parent.height) * 0.42
                    color: NelvoPosApp.pictureIcon
                }
            }

            Rectangle {
                objectName: "pricePill"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.leftMargin: NelvoPosApp.spaceLarge
                anchors.bottomMargin: NelvoPosApp.spaceLarge
                width: priceLabel.implicitWidth + 16
                height: priceLabel.implicitHeight + 6
                radius: height / 2
                color: NelvoPosApp.primary
                PlainLabel {
                    id: priceLabel
                    anchors.centerIn: parent
                    text: tile.priceText
                    color: NelvoPosApp.paper
                    font.pixelSize: NelvoPosApp.typeFootnote
                    font.bold: true
                    Accessible.ignored: true
                }
            }
        }

        // The lower four tenths: name and stock.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: NelvoPosApp.spaceMedium
            Layout.rightMargin: NelvoPosApp.spaceMedium
            Layout.bottomMargin: NelvoPosApp.spaceGap
            Layout.topMargin: NelvoPosApp.spaceTight
            spacing: NelvoPosApp.spaceTight
            PlainLabel {
                objectName: "productName"
                Layout.fillWidth: true
                text: tile.name
                font.pixelSize: NelvoPosApp.typeBody
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: NelvoPosApp.onSurface
                lineHeight: 0.95
                Accessible.ignored: true
            }
            Item { Layout.fillHeight: true }
            PlainLabel {
                objectName: "stockLine"
                text: "Stok " + tile.stock
                font.pixelSize: NelvoPosApp.typeCaption
                color: tile.lowStock ? NelvoPosApp.error : NelvoPosApp.onSurfaceVariant
                Accessible.ignored: true
            }
        }
    }
}
