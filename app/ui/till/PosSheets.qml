import QtQuick
import NelvoPos

// The sheets that open from the sales screen (the screen holds one). Each opens on top of
// `context` and changes only the sales state.
QtObject {
    id: sheets

    // Made on first use.
    property Component discountSheet: null
    property Component catalogSheet: null
    property Component checkoutSheet: null
    property Component returnSheet: null
    property Component pendingSheet: null
    property Component dayEndSheet: null
    // Catalog sheets open now, and loads that will open one: the scan field must not take the
    // keyboard from them.
    property int catalogOpen: 0

    // `path`: the sheet's file relative to this one, without ".qml".
    function _component(path) {
        const component = Qt.createComponent(path + ".qml")
        if (component.status === Component.Error)
            console.error(component.errorString())
        return component
    }

    function _shown(context) {
        return !!context && context.visible && context.Window.window !== null
    }

    // The return sheet (İade Al): opens offline and with an empty cart too.
    function showReturnSheet(context, posState) {
        if (!returnSheet)
            returnSheet = _component("../return/ReturnSheet")
        PosDialogs.showPosDialog(context, returnSheet,
                                 { posState: posState, hostContext: context }, true, null)
    }

    // The pending-sales sheet: the queued cash sales and those the server refused.
    function showPendingSales(context, posState) {
        if (!pendingSheet)
            pendingSheet = _component("../queue/PendingSalesView")
        PosDialogs.showPosDialog(context, pendingSheet, { posState: posState }, true, null)
    }

    // The day-end sheet (Gün sonu): the till's own record, so it opens offline too. A stray tap
    // beside it must not lose the count: only its own buttons close it.
    function showDayEnd(context, posState) {
        if (!dayEndSheet)
            dayEndSheet = _component("../dayend/DayEndSheet")
        PosDialogs.showPosDialog(context, dayEndSheet, { posState: posState }, false, null)
    }

    // The catalog sheet (Ürünler): online the catalog is loaded first, and a failed load opens
    // nothing and says why in the banner; offline it opens at once on what was loaded last.
    function showCatalogSheet(context, posState) {
        // The focus goes back where it was at the tap, not where it is when the load ends.
        const restore = context.Window.activeFocusItem
        catalogOpen += 1
        const started = posState.startPrepareCatalog(outcome => {
            if (!sheets._shown(context)) {
                catalogOpen -= 1
                return
            }
            // The cashier went on to another sheet while the catalog loaded: that one keeps
            // the screen (and the keyboard).
            if (PosDialogs.stack.length > 0) {
                catalogOpen -= 1
                return
            }
            if (!outcome.ok) {
                catalogOpen -= 1
                posState.flash(posState.message !== "" ? posState.message
                                                       : "Ürün listesi yüklenemedi.", true)
                return
            }
            if (!catalogSheet)
                catalogSheet = _component("../catalog/CatalogSheetView")
            let top = context
            while (top.parent)
                top = top.parent
            const sheet = catalogSheet.createObject(top, {
                posState: posState,
                restoreFocus: restore
            })
            sheet.finished.connect(() => { catalogOpen -= 1 })
            sheet.open()
        })
        // A second tap while the catalog loads: the first load opens the sheet.
        if (!started)
            catalogOpen -= 1
    }

    // The discount sheet of the cart; nothing opens for an empty cart.
    function showDiscountSheet(context, posState) {
        if (posState.cart.count === 0)
            return
        if (!discountSheet)
            discountSheet = _component("../discount/DiscountSheet")
        PosDialogs.showPosDialog(context, discountSheet, { posState: posState }, true, null)
    }

    // The card checkout sheet; `onClosed` runs when it has closed.
    function showRfidCheckout(context, posState, onClosed) {
        if (posState.cart.count === 0) {
            posState.flash("Sepet boş", true)
            return
        }
        if (!checkoutSheet)
            checkoutSheet = _component("../card/RfidCheckoutSheet")
        PosDialogs.showPosDialog(context, checkoutSheet, { posState: posState }, true,
                                 () => { if (onClosed) onClosed() })
    }
}
