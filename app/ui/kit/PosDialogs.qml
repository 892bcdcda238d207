pragma Singleton
import QtQuick

// The dialog kit: every modal dialog opens through here, above everything in the window,
// behind a dimmed barrier, and closes with a result handed to its caller's callback.
QtObject {
    id: kit

    // Open dialogs, the topmost last.
    property var stack: []

    // Made on first use: the cards call back into this kit, so it must not name them as types.
    property Component frame: null
    property Component confirmCard: null
    property Component alertCard: null

    function _component(name) {
        const component = Qt.createComponent(name + ".qml")
        if (component.status === Component.Error)
            console.error(component.errorString())
        return component
    }

    // Opens `content` (a Component making a PosDialogCard) with `properties`. `onClosed` gets
    // the value given to popPosDialog, or null when the dialog was dismissed.
    function showPosDialog(context, content, properties, barrierDismissible, onClosed) {
        let top = context
        while (top.parent)
            top = top.parent
        if (!frame)
            frame = _component("PosDialogFrame")
        const dialog = frame.createObject(top, {
            // Where the keyboard focus goes back to when the dialog has closed.
            restoreFocus: context.Window.activeFocusItem,
            content: content,
            contentProperties: properties || {},
            barrierDismissible: barrierDismissible === undefined ? true : barrierDismissible,
            callback: onClosed || null
        })
        dialog.finished.connect(() => {
            // Closed under another dialog: the keyboard stays with the one on top, and goes
            // back where this one took it from once that one closes.
            const at = stack.indexOf(dialog)
            if (at >= 0 && at < stack.length - 1) {
                const above = stack[at + 1]
                if (!above.restoreFocus || dialog.holds(above.restoreFocus))
                    above.restoreFocus = dialog.restoreFocus
                dialog.restoreFocus = null
            }
            stack = stack.filter(d => d !== dialog)
        })
        stack = stack.concat([dialog])
        dialog.open()
        return dialog
    }

    // Asks a yes/no question; `onAnswer` gets true only for the confirm button.
    function showPosConfirmDialog(context, title, message, confirmLabel, destructive, onAnswer) {
        if (!confirmCard)
            confirmCard = _component("PosConfirmCard")
        return showPosDialog(context, confirmCard, {
            title: title, message: message, confirmLabel: confirmLabel, destructive: !!destructive
        }, true, result => { if (onAnswer) onAnswer(result === true) })
    }

    // Shows a notice with one "Tamam" button. Unless `barrierDismissible`, only that button closes it.
    function showPosAlertDialog(context, title, message, barrierDismissible, onClosed) {
        if (!alertCard)
            alertCard = _component("PosAlertCard")
        return showPosDialog(context, alertCard, { title: title, message: message },
                             !!barrierDismissible, () => { if (onClosed) onClosed() })
    }

    // Closes the dialog that holds `from` (an item of its content) with `result`; without
    // `from`, the topmost. A sheet that closes itself after a wait names itself, so a notice
    // opened above it meanwhile (the session-end notice) stays open.
    function popPosDialog(result, from) {
        let dialog = null
        if (from) {
            for (let i = stack.length - 1; i >= 0 && !dialog; --i)
                if (stack[i].holds(from))
                    dialog = stack[i]
        } else if (stack.length > 0) {
            dialog = stack[stack.length - 1]
        }
        if (dialog)
            dialog.finish(result === undefined ? null : result)
    }
}
