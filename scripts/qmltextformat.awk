# Flags every QML Text or Label whose `text:` is bound to an expression (a model or controller value,
# a property passed on) rather than a fixed string, and that sets no `textFormat`: Qt's automatic rich
# text would otherwise turn a tag in outside data into markup (and fetch the pictures it names).
# Prints "file:line: ..." for each and exits 1 when any is found.
function flush(seg,   value) {
    if (depth == 0)
        return
    if (seg ~ /^[ \t]*textFormat[ \t]*:/)
        format[depth] = 1
    else if (seg ~ /^[ \t]*text[ \t]*:/) {
        value = seg
        sub(/^[ \t]*text[ \t]*:[ \t]*/, "", value)
        sub(/[ \t]+$/, "", value)
        if (value !~ /^"([^"\\]|\\.)*"$/ && value !~ /^'([^'\\]|\\.)*'$/ &&
            value !~ /^qsTr\("([^"\\]|\\.)*"\)$/) {
            bound[depth] = 1
            boundLine[depth] = FNR
        }
    }
}
function openElement(seg,   type) {
    type = ""
    if (match(seg, /[A-Za-z_][A-Za-z0-9_.]*[ \t]*$/)) {
        type = substr(seg, RSTART, RLENGTH)
        sub(/[ \t]+$/, "", type)
        sub(/^.*\./, "", type)
    }
    depth++
    kind[depth] = type
    bound[depth] = 0
    format[depth] = 0
}
function closeElement() {
    if (depth == 0)
        return
    if ((kind[depth] == "Text" || kind[depth] == "Label") && bound[depth] && !format[depth]) {
        printf "%s:%d: %s with a bound text and no textFormat (use Text.PlainText for outside data)\n",
            FILENAME, boundLine[depth], kind[depth]
        found = 1
    }
    depth--
}
FNR == 1 { depth = 0; comment = 0 }
{
    line = $0
    seg = ""
    quote = ""
    n = length(line)
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (comment) {
            if (c == "*" && substr(line, i + 1, 1) == "/") { comment = 0; i++ }
            continue
        }
        if (quote != "") {
            seg = seg c
            if (c == "\\") { seg = seg substr(line, i + 1, 1); i++ }
            else if (c == quote) quote = ""
            continue
        }
        if (c == "\"" || c == "'" || c == "`") { quote = c; seg = seg c; continue }
        if (c == "/" && substr(line, i + 1, 1) == "/") break
        if (c == "/" && substr(line, i + 1, 1) == "*") { comment = 1; i++; continue }
        if (c == "{") { flush(seg); openElement(seg); seg = ""; continue }
        if (c == "}") { flush(seg); closeElement(); seg = ""; continue }
        if (c == ";") { flush(seg); seg = ""; continue }
        seg = seg c
    }
    flush(seg)
}
END { exit found ? 1 : 0 }
