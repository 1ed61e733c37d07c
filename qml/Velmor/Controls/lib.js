// Small functions the card panels share.
.pragma library

// The number as text with leading zeros up to width characters; longer
// numbers keep all their digits.
function padNumber(value, width) {
    var text = String(value);
    while (text.length < width)
        text = "0" + text;
    return text;
}

// The word after an age in whole years: " год" for 1, 21, 31 ... (not 11),
// " года" for 2 to 4 after the tens (not 12 to 14), " лет" otherwise.
function ageWord(age) {
    var last = age % 10;
    var lastTwo = age % 100;
    if (last === 1 && lastTwo !== 11)
        return " год";
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return " года";
    return " лет";
}

// Whole years from birth to today.
function ageOf(birth, today) {
    var age = today.getFullYear() - birth.getFullYear();
    if (today.getMonth() < birth.getMonth()
            || (today.getMonth() === birth.getMonth() && today.getDate() < birth.getDate()))
        age -= 1;
    return age;
}

// A birth date as "dd.MM.yyyy (N word)".
function birthText(birth, today) {
    var age = ageOf(birth, today);
    return padNumber(birth.getDate(), 2) + "." + padNumber(birth.getMonth() + 1, 2) + "." + birth.getFullYear()
            + " (" + age + ageWord(age) + ")";
}

// The contract's colour by its text: orange when it is not renewed, red when
// it is suspended or otherwise negated, green when it runs.
function contractColor(text) {
    var upper = String(text).toUpperCase();
    if (upper.indexOf("НЕ ПЕРЕЗАКЛЮЧЕН") >= 0)
        return "orange";
    if (upper.indexOf("ПРИОСТАНОВ") >= 0 || upper.indexOf("НЕ ") >= 0)
        return "red";
    return "green";
}

// An icon address with a new time code after its last full stop, so that the
// image is fetched again.
function retimed(url) {
    var text = String(url);
    var dot = text.lastIndexOf(".");
    if (dot < 0)
        return text;
    return text.substring(0, dot + 1) + Date.now();
}

// The panels' icon address of an object ("obj#") or a card ("cust-mode#").
function iconUrl(kind, idtvrkernel, id) {
    return "image://tvr/" + kind + "#" + idtvrkernel + "." + id + "." + Date.now();
}
