import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// One product of the catalog sheet: name, price, "Sepete" and the quick-sale star.
Rectangle {
    id: card
    objectName: "catalogCard"

    required property var productId
    required property string name
    required property string priceText
    required property bool isFavorite
    // Compact grids: the button row gets every pixel.
    readonly property bool narrow: width < 150
    signal addRequested()
    signal starRequested()

    // Pooled, or scrolled out of the grid: not drawn, and not reported to screen readers as
    // showing.
    property bool pooled: false
    GridView.onPooled: pooled = true
    GridView.onReused: pooled = false
    visible: !pooled && (!GridView.view || (y + height > GridView.view.contentY
                                            && y < GridView.view.contentY + GridView.view.height))

    radius: NelvoPosApp.tileRadius
    color: NelvoPosApp.paper
    border.width: 1
    border.color: NelvoPosApp.outline
    Accessible.role: Accessible.Grouping
    Accessible.name: name + ", " + priceText

    // Its buttons out of the grid's sight while the card is partly in it: not reported either.
    readonly property bool actionsInView: !GridView.view
        || (y + column.y + actions.y + actions.height > GridView.view.contentY
            && y + column.y + actions.y < GridView.view.contentY + GridView.view.height)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: NelvoPosApp.spaceLarge
        spacing: NelvoPosApp.spaceSmall

        PlainLabel {
            objectName: "catalogName"
            Layout.fillWidth: true
            text: card.name
            font.pixelSize: NelvoPosApp.typeBodyLarge
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: NelvoPosApp.onSurface
            Accessible.ignored: true
        }
        Item { Layout.fillHeight: true }
        PlainLabel {
            objectName: "catalogPrice"
            text: card.priceText
            font.pixelSize: NelvoPosApp.typeTitleSmall
            font.bold: true
            color: NelvoPosApp.primary
            Accessible.ignored: true
        }
        RowLayout {
            id: actions
            Layout.fillWidth: true
            // Far enough apart that a slightly-off tap on "Sepete" never unstars the product.
            spacing: NelvoPosApp.spaceGap
            OutlinedButton {
                objectName: "addToCartButton"
                Layout.fillWidth: true
                // Narrow cards still show the whole word.
                leftPadding: NelvoPosApp.spaceXSmall
                rightPadding: NelvoPosApp.spaceXSmall
                font.pixelSize: card.narrow ? NelvoPosApp.typeFootnote : NelvoPosApp.typeBody
                text: "Sepete"
                opacity: card.actionsInView ? 1 : 0
                focusPolicy: Qt.NoFocus
                Accessible.name: text + ": " + card.name
                onClicked: card.addRequested()
            }
            RoundIconButton {
                objectName: "starButton"
                iconName: card.isFavorite ? "star" : "star-outline"
                hint: card.isFavorite ? "Hızlı satıştan çıkar" : "Hızlı satışa ekle"
                Accessible.name: hint + ": " + card.name
                ink: NelvoPosApp.primary
                diameter: NelvoPosApp.touchTarget
                opacity: card.actionsInView ? 1 : 0
                onClicked: card.starRequested()
            }
        }
    }
}
