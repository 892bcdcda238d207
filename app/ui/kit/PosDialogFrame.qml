import QtQuick
import QtQuick.Controls

// One open dialog: modal, dimmed, centred, keeping 20 from the window's sides and 24 from its
// top and bottom (the card sizes itself within that).
Popup {
    id: frame
    objectName: "posDialog"

    property Component content
    property var contentProperties: ({})
    property bool barrierDismissible: true
    property var callback: null
    // The item that had the keyboard focus before: a scanner types into it again afterwards.
    property Item restoreFocus: null
    property var result: null
    property bool done: false

    // Emitted once, when the dialog has closed.
    signal finished()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    padding: 0
    background: null
    // Content may hold its dialog open while it has something to settle first (its own
    // `holdOpen`): neither Escape nor a tap outside closes it meanwhile.
    readonly property bool held: !!loader.item && loader.item.holdOpen === true
    closePolicy: barrierDismissible && !held ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
                                             : Popup.NoAutoClose

    contentItem: Loader {
        id: loader
        focus: true
        sourceComponent: frame.content
        onLoaded: {
            for (const key in frame.contentProperties)
                item[key] = frame.contentProperties[key]
        }
    }

    // Whether `item` is part of this dialog's content.
    function holds(item) {
        for (let it = item; it; it = it.parent)
            if (it === loader.item)
                return true
        return false
    }

    // Closes with a result (popPosDialog); a dismissal closes with none.
    function finish(value) {
        result = value
        close()
    }

    // The content's logic (its `dialog`) learns at once that it is closing (the exit transition still runs): an
    // answer that arrives now is no longer shown.
    onAboutToHide: {
        const logic = loader.item ? loader.item.dialog : null
        if (logic && typeof logic.close === "function")
            logic.close()
    }

    onClosed: {
        if (done)
            return
        done = true
        finished()
        const handler = callback
        const value = result
        const previous = restoreFocus
        frame.destroy()
        if (previous && previous.visible && previous.Window.window)
            previous.forceActiveFocus()
        if (handler)
            handler(value)
    }
}
