pragma Singleton
import QtQuick

// The sheets that open from the sales screen. Each opens on top of `context` and changes only
// the sales state.
QtObject {
    // The return sheet (İade Al).
    function showReturnSheet(context, posState) {}
    // The catalog sheet (Ürünler).
    function showCatalogSheet(context, posState) {}
    // The discount sheet of the cart.
    function showDiscountSheet(context, posState) {}
    // The card checkout sheet; `onClosed` runs when it has closed.
    function showRfidCheckout(context, posState, onClosed) {
        if (onClosed)
            onClosed()
    }
}
