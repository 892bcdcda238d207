pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The cart: its lines with minus and plus, the totals, the discount, and the pay buttons.
Rectangle {
    id: panel
    objectName: "cartPanel"

    required property PosState posState
    // A cash sale is on its way; its button waits.
    property bool cashBusy: false
    signal cashRequested()
    signal cardRequested()
    signal discountRequested()

    readonly property bool hasLines: posState.cart.count > 0
    // Stacked under the products on a narrow window: every pixel goes to the lines.
    property bool compact: false

    // The detail under "İndirim": "%10 · Öğretmen", "₺5,00".
    function discountDetail() {
        const value = posState.discountType === Discount.Percent
                ? "%" + Format.formatDiscountValue(posState.discountValue)
                : Format.money(posState.discountValue)
        return posState.discountNote !== "" ? value + " · " + posState.discountNote : value
    }

    component CountLine: PlainLabel {
        objectName: "countLine"
        text: panel.posState.itemCount !== 0 ? panel.posState.itemCount + " ürün"
                                             : "Henüz ürün yok"
        color: NelvoPosApp.onCartMuted
        font.pixelSize: NelvoPosApp.typeBody
        elide: Text.ElideRight
    }

    radius: NelvoPosApp.cardRadius
    gradient: Gradient {
        GradientStop { position: 0; color: NelvoPosApp.cartTop }
        GradientStop { position: 1; color: NelvoPosApp.cartBottom }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: panel.compact ? NelvoPosApp.spaceGap : NelvoPosApp.spaceSection
        anchors.topMargin: panel.compact ? NelvoPosApp.spaceSmall : NelvoPosApp.spaceSection
        anchors.bottomMargin: panel.compact ? NelvoPosApp.spaceSmall : NelvoPosApp.spaceSection
        spacing: panel.compact ? NelvoPosApp.spaceTight : NelvoPosApp.spaceGap

        // Compact: the count shares the heading's row, so the lines keep the height.
        RowLayout {
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceMedium
            PlainLabel {
                Layout.fillWidth: !panel.compact
                text: "Sepet"
                font.pixelSize: panel.compact ? NelvoPosApp.typeTitle : NelvoPosApp.typeHeadline
                font.bold: true
                color: NelvoPosApp.onCart
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            CountLine {
                visible: panel.compact
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
            }
            Button {
                id: clearButton
                objectName: "clearCartButton"
                Accessible.onPressAction: if (clearButton.enabled) clearButton.clicked()
                text: "Temizle"
                flat: true
                focusPolicy: Qt.NoFocus
                enabled: panel.hasLines
                font.capitalization: Font.MixedCase
                font.pixelSize: NelvoPosApp.typeBodyLarge
                implicitHeight: NelvoPosApp.touchTarget
                Accessible.name: text
                contentItem: PlainLabel {
                    text: clearButton.text
                    font: clearButton.font
                    color: clearButton.enabled ? NelvoPosApp.onCartDanger : NelvoPosApp.onCartDisabled
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.ignored: true
                }
                onClicked: PosDialogs.showPosConfirmDialog(panel, "Sepeti temizle?",
                        "Sepetteki tüm ürünler kaldırılacak.", "Temizle", true, answer => {
                    if (answer)
                        panel.posState.clearCart()
                })
            }
        }

        CountLine {
            visible: !panel.compact
            Layout.fillWidth: true
        }

        ListView {
            id: lines
            objectName: "cartLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // A line cut by the list's edge stays a finger's gap from the buttons around it.
            Layout.topMargin: panel.compact ? NelvoPosApp.spaceSmall : 0
            Layout.bottomMargin: panel.compact ? NelvoPosApp.spaceNudge : 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.posState.cart
            spacing: NelvoPosApp.spaceGap
            delegate: CartLine {
                width: lines.width
                compact: panel.compact
                onMinus: panel.posState.dec(productId)
                onPlus: panel.posState.inc(productId)
            }
            ScrollIndicator.vertical: ScrollIndicator {}

            // The line a scan, a tile or a "+" just added to is brought into view, once the
            // list has taken the change in.
            property int changedRow: -1
            function showChangedRow() {
                if (changedRow >= 0 && changedRow < count)
                    positionViewAtIndex(changedRow, ListView.Contain)
            }
            // A discount row that appears shrinks the list: the line stays in view. Once the
            // cashier scrolls, or lines go, the list stays where it is.
            onHeightChanged: Qt.callLater(showChangedRow)
            onMovementStarted: changedRow = -1
            Connections {
                target: panel.posState.cart
                function onRowsRemoved() { lines.changedRow = -1 }
                function onModelReset() { lines.changedRow = -1 }
                function onRowsInserted(parent, first, last) {
                    lines.changedRow = last
                    Qt.callLater(lines.showChangedRow)
                }
                function onDataChanged(topLeft, bottomRight) {
                    if (topLeft.row !== bottomRight.row)
                        return
                    lines.changedRow = topLeft.row
                    Qt.callLater(lines.showChangedRow)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: NelvoPosApp.onCartFill
        }

        // Compact with a discount: the subtotal heads the discount's row instead of its own.
        readonly property bool subtotalInDiscountRow: panel.compact && panel.posState.discountActive

        TotalsRow {
            objectName: "subtotalRow"
            visible: !column.subtotalInDiscountRow
            Layout.fillWidth: true
            label: "Ara toplam"
            value: Format.money(panel.posState.subtotal)
            compact: panel.compact
        }

        RowLayout {
            objectName: "discountRow"
            visible: panel.posState.discountActive
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceSmall
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                PlainLabel {
                    objectName: "compactSubtotal"
                    visible: column.subtotalInDiscountRow
                    Layout.fillWidth: true
                    text: "Ara toplam " + Format.money(panel.posState.subtotal)
                    color: NelvoPosApp.onCart
                    font.pixelSize: NelvoPosApp.typeFootnote
                    elide: Text.ElideRight
                }
                PlainLabel {
                    text: "İndirim"
                    visible: !column.subtotalInDiscountRow
                    color: NelvoPosApp.onCart
                    font.pixelSize: NelvoPosApp.typeBodyLarge
                }
                PlainLabel {
                    objectName: "discountDetail"
                    Layout.fillWidth: true
                    text: column.subtotalInDiscountRow ? "İndirim " + panel.discountDetail()
                                                       : panel.discountDetail()
                    color: NelvoPosApp.onCartMuted
                    font.pixelSize: NelvoPosApp.typeCaption
                    elide: Text.ElideRight
                }
            }
            PlainLabel {
                objectName: "discountAmount"
                text: "- " + Format.money(panel.posState.discountAmount)
                color: NelvoPosApp.onCartDiscount
                font.pixelSize: NelvoPosApp.typeBodyLarge
                font.weight: Font.DemiBold
            }
            RoundIconButton {
                objectName: "removeDiscountButton"
                iconName: "close"
                hint: "İndirimi kaldır"
                diameter: NelvoPosApp.touchTarget
                onClicked: panel.posState.clearDiscount()
            }
        }

        TotalsRow {
            objectName: "totalRow"
            Layout.fillWidth: true
            label: "Ödenecek"
            value: Format.money(panel.posState.total)
            bold: true
            compact: panel.compact
        }

        PlainLabel {
            objectName: "cashSending"
            visible: panel.cashBusy
            Layout.fillWidth: true
            text: "Satış gönderiliyor…"
            color: NelvoPosApp.onCart
            font.pixelSize: NelvoPosApp.typeBody
            font.weight: Font.DemiBold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: NelvoPosApp.payRowHeight
            Layout.maximumHeight: NelvoPosApp.payRowHeight
            Layout.fillHeight: false
            Layout.topMargin: panel.compact ? 0 : NelvoPosApp.spaceXSmall
            spacing: NelvoPosApp.spaceGap

            PayButton {
                objectName: "cashButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 5
                Layout.fillHeight: true
                text: "Nakit"
                subtitle: "Misafir"
                fill: NelvoPosApp.cashFill
                enabled: panel.hasLines && !panel.cashBusy
                busy: panel.cashBusy
                onClicked: panel.cashRequested()
            }
            PayButton {
                objectName: "cardButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 5
                Layout.fillHeight: true
                text: "Kart"
                subtitle: "RFID ile öde"
                fill: NelvoPosApp.cardFill
                ink: NelvoPosApp.onCardFill
                // The card would be charged for the lines of the cash sale on its way too.
                enabled: panel.hasLines && !panel.cashBusy
                onClicked: panel.cardRequested()
            }
            AbstractButton {
                id: discountButton
                objectName: "discountButton"
                Accessible.onPressAction: if (discountButton.enabled) discountButton.clicked()
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                Layout.fillHeight: true
                // The word keeps clear of the border; on a narrow row it is cut, not squeezed.
                horizontalPadding: NelvoPosApp.spaceSmall
                text: "İndirim"
                focusPolicy: Qt.NoFocus
                enabled: panel.hasLines
                opacity: enabled ? 1 : 0.45
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: panel.discountRequested()
                background: Rectangle {
                    radius: NelvoPosApp.tileRadius
                    color: panel.posState.discountActive ? NelvoPosApp.onCartFill
                           : discountButton.down ? NelvoPosApp.cartLine : "transparent"
                    border.width: 1.5
                    border.color: NelvoPosApp.onCartEdge
                }
                contentItem: ColumnLayout {
                    spacing: NelvoPosApp.spaceTight
                    Item { Layout.fillHeight: true }
                    PosIcon {
                        Layout.alignment: Qt.AlignHCenter
                        iconName: "percent"
                        size: NelvoPosApp.iconLarge
                        color: NelvoPosApp.onCart
                    }
                    PlainLabel {
                        Layout.fillWidth: true
                        text: discountButton.text
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: NelvoPosApp.onCart
                        font.pixelSize: NelvoPosApp.typeFootnote
                        // A narrow row takes a smaller type before it cuts the word.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 11
                        Accessible.ignored: true
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }
}
