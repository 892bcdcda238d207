import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The working screen: top bar, the hidden scan field, the products and cart panels by width
// class, and the sales state's banner. Its logic is the PosScreenController below; this file
// draws and forwards.
Item {
    id: screen
    objectName: "posScreen"

    required property PosState posState
    readonly property int breakpoint: Responsive.posBreakpointOf(Window.width)
    readonly property alias controller: controller
    readonly property alias scanField: scanField

    PosSheets { id: sheets }

    PosScreenController {
        id: controller
        posState: screen.posState
        view: screen
        // A reading belongs to the sheet or dialog on top, never to the scan field behind it.
        sheetOpen: PosDialogs.stack.length > 0 || sheets.catalogOpen > 0
        onBarcodeFocusRequested: scanField.forceActiveFocus()
        onBarcodeClearRequested: scanField.clear()
        onSearchTextRequested: text => products.setSearchText(text)
        onConfirmRequested: (title, message, confirmLabel, destructive) => {
            PosDialogs.showPosConfirmDialog(screen, title, message, confirmLabel, destructive,
                                            answer => {
                // A dialog closed by the window's teardown outlives the screen.
                if (controller)
                    controller.answerCashQuestion(answer)
            })
        }
        onCardCheckoutRequested: sheets.showRfidCheckout(screen, screen.posState, null)
        onAlertRequested: (title, message) =>
            PosDialogs.showPosAlertDialog(screen, title, message, false, null)
    }
    Component.onCompleted: controller.start()

    ResponsivePadding {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            spacing: NelvoPosApp.spaceMedium

            TopBar {
                id: topBar
                Layout.fillWidth: true
                compact: screen.breakpoint === Responsive.Compact
                room: screen.Window.width - 2 * Responsive.outerMargin(screen.Window.width)
                name: AuthState.userName
                online: AuthState.online
                pendingCount: screen.posState.pendingCashCount
                refusedCount: screen.posState.refusedCashCount
                onPendingRequested: sheets.showPendingSales(screen, screen.posState)
                onCatalogRequested: sheets.showCatalogSheet(screen, screen.posState)
                onReturnRequested: sheets.showReturnSheet(screen, screen.posState)
                dayEndEnabled: !controller.cashBusy
                onDayEndRequested: sheets.showDayEnd(screen, screen.posState)
            }

            OfflineBanner {
                id: offlineBanner
                visible: AuthState.offline
                compact: screen.breakpoint === Responsive.Compact
                Layout.fillWidth: true
            }

            RfidCaptureField {
                id: scanField
                objectName: "scanField"
                autofocus: false
                Layout.preferredWidth: 1
                Layout.preferredHeight: 1
                Accessible.name: "Barkod okuyucu"
                onSubmitted: text => controller.onBarcode(text)
            }

            Item {
                id: work
                objectName: "workArea"
                Layout.fillWidth: true
                Layout.fillHeight: true

                readonly property bool stacked: screen.breakpoint === Responsive.Compact
                readonly property real cartWidth: screen.breakpoint === Responsive.Expanded
                                                  ? NelvoPosApp.cartWidthExpanded : NelvoPosApp.cartWidth

                ProductsPanel {
                    id: products
                    posState: screen.posState
                    x: 0
                    y: 0
                    width: work.stacked ? work.width : work.width - 14 - work.cartWidth
                    height: work.stacked ? (work.height - 10) * 0.58 : work.height
                    onRefocus: controller.requestBarcodeFocus()
                    onSearchSubmitted: text => controller.onSearchSubmit(text)
                    onSearchFocusChanged: hasFocus => controller.onSearchFocusChange(hasFocus)
                }

                CartPanel {
                    id: cart
                    posState: screen.posState
                    cashBusy: controller.cashBusy
                    compact: work.stacked
                    x: work.stacked ? 0 : work.width - work.cartWidth
                    y: work.stacked ? products.height + 10 : 0
                    width: work.stacked ? work.width : work.cartWidth
                    height: work.stacked ? (work.height - 10) * 0.42 : work.height
                    onCashRequested: controller.confirmCashCheckout()
                    onCardRequested: controller.onCardCheckout()
                    onDiscountRequested: sheets.showDiscountSheet(screen, screen.posState)
                }
            }
        }
    }

    // A tap outside the focused search field takes the focus from it, as text fields do
    // elsewhere; the scan field then has it back.
    MouseArea {
        anchors.fill: parent
        z: 10
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            const search = products.searchField
            if (search.activeFocus
                    && !search.contains(search.mapFromItem(this, mouse.x, mouse.y)))
                scanField.forceActiveFocus()
            mouse.accepted = false
        }
    }

    FlashBanner {
        z: 20
        anchors.horizontalCenter: parent.horizontalCenter
        // Below the top bar and the offline banner, over the panels' headings.
        y: Responsive.outerMargin(screen.Window.width) + topBar.height + 10
           + (AuthState.offline ? offlineBanner.height + 10 : 0)
        maxWidth: screen.width - 2 * Responsive.outerMargin(screen.Window.width)
        message: screen.posState.message
        error: screen.posState.messageIsError
    }
}
