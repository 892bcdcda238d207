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
        const value = posState.discountType === "percent"
                ? "%" + Format.formatDiscountValue(posState.discountValue)
                : Format.money(posState.discountValue)
        return posState.discountNote !== "" ? value + " · " + posState.discountNote : value
    }

    radius: NelvoPosApp.cardRadius
    gradient: Gradient {
        GradientStop { position: 0; color: NelvoPosApp.cartTop }
        GradientStop { position: 1; color: NelvoPosApp.cartBottom }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: panel.compact ? 12 : 16
        spacing: panel.compact ? 4 : 8

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: "Sepet"
                font.pixelSize: panel.compact ? 19 : 22
                font.bold: true
                color: NelvoPosApp.onCart
                Accessible.role: Accessible.Heading
                Accessible.name: text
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
                font.pixelSize: 15
                implicitHeight: panel.compact ? 36 : 44
                Accessible.name: text
                contentItem: Label {
                    text: clearButton.text
                    font: clearButton.font
                    color: clearButton.enabled ? "#ffb4a9" : Qt.rgba(1, 1, 1, 0.35)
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

        Label {
            objectName: "countLine"
            text: panel.posState.itemCount !== 0 ? panel.posState.itemCount + " ürün"
                                                 : "Henüz ürün yok"
            color: NelvoPosApp.onCartMuted
            font.pixelSize: 14
        }

        ListView {
            id: lines
            objectName: "cartLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: panel.posState.cart
            delegate: CartLine {
                width: lines.width
                onMinus: panel.posState.dec(productId)
                onPlus: panel.posState.inc(productId)
            }
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.rgba(1, 1, 1, 0.16)
        }

        TotalsRow {
            objectName: "subtotalRow"
            Layout.fillWidth: true
            label: "Ara toplam"
            value: Format.money(panel.posState.subtotal)
        }

        RowLayout {
            objectName: "discountRow"
            visible: panel.posState.discountActive
            Layout.fillWidth: true
            spacing: 6
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    text: "İndirim"
                    color: NelvoPosApp.onCart
                    font.pixelSize: 15
                }
                Label {
                    objectName: "discountDetail"
                    Layout.fillWidth: true
                    text: panel.discountDetail()
                    color: NelvoPosApp.onCartMuted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            Label {
                objectName: "discountAmount"
                text: "- " + Format.money(panel.posState.discountAmount)
                color: "#ffd59e"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            RoundIconButton {
                objectName: "removeDiscountButton"
                iconName: "close"
                hint: "İndirimi kaldır"
                diameter: 36
                onClicked: panel.posState.clearDiscount()
            }
        }

        TotalsRow {
            objectName: "totalRow"
            Layout.fillWidth: true
            label: "Ödenecek"
            value: Format.money(panel.posState.total)
            bold: true
        }

        Label {
            objectName: "cashSending"
            visible: panel.cashBusy
            Layout.fillWidth: true
            text: "Satış gönderiliyor…"
            color: NelvoPosApp.onCart
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 68
            Layout.maximumHeight: 68
            Layout.fillHeight: false
            Layout.topMargin: 4
            spacing: 8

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
                ink: "#0b2e21"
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
                text: "İndirim"
                focusPolicy: Qt.NoFocus
                enabled: panel.hasLines
                opacity: enabled ? 1 : 0.45
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: panel.discountRequested()
                background: Rectangle {
                    radius: 14
                    color: panel.posState.discountActive ? Qt.rgba(1, 1, 1, 0.16)
                           : discountButton.down ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                    border.width: 1.5
                    border.color: Qt.rgba(1, 1, 1, 0.45)
                }
                contentItem: ColumnLayout {
                    spacing: 2
                    Item { Layout.fillHeight: true }
                    PosIcon {
                        Layout.alignment: Qt.AlignHCenter
                        iconName: "percent"
                        size: 22
                        color: NelvoPosApp.onCart
                    }
                    Label {
                        Layout.fillWidth: true
                        text: discountButton.text
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: NelvoPosApp.onCart
                        font.pixelSize: 13
                        Accessible.ignored: true
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }
}
