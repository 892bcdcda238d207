import QtQuick
import QtQuick.Controls

// The terminal's one label. Names and messages come from the server and the stored records:
// drawn as the characters they are, so that markup in them neither styles the till nor makes
// it fetch an address.
Label {
    textFormat: Text.PlainText
}
