pragma Singleton
import QtQuick
import NelvoPos

// Opens the application form.
QtObject {
    property Component form: null

    // `onClosed` runs when the form has closed.
    function showDemoRequestSheet(context, onClosed) {
        if (!form)
            form = Qt.createComponent("DemoRequestForm.qml")
        return PosDialogs.showPosDialog(context, form, {}, true, () => { if (onClosed) onClosed() })
    }
}
