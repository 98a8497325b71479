// String: every method, lengths and conversions.
var s = "Hello, World";
trace(s.length + " " + s.charAt(4) + " " + s.charAt(99) + "|" + s.charCodeAt(0) + " " + s.charCodeAt(99));
trace(s.indexOf("o") + " " + s.indexOf("o", 5) + " " + s.indexOf("zz") + " " + s.lastIndexOf("o") + " " +
      s.lastIndexOf("o", 5));
trace(s.substr(7) + "|" + s.substr(-5, 3) + "|" + s.substring(7, 2) + "|" + s.slice(-5, -1) + "|" +
      s.slice(3));
trace(s.toUpperCase() + " " + s.toLowerCase() + " " + "äöü ÀÉ".toUpperCase());
trace(s.split(", ") + " | " + s.split("") .length + " | " + s.split(",", 1) + " | " + s.split().length);
trace(s.concat("!", 1, null) + " " + String.fromCharCode(72, 105) + " " + String(12) + " " + String(true));
trace(new String("abc").length + " " + typeof new String("x") + " " + typeof String("x"));
trace(("" + 1 / 3) + " " + (1e21 + "") + " " + (0.000001 + "") + " " + (-0 + ""));
trace("abc" < "abd");
trace("10" < "9");
trace("10" < 9);
trace(s.charAt() + "|" + s.substring(5) + "|" + s.substr(2, -1) + "|");
var grown = "ab";
var kept = grown;
grown += "cd";
var doubled = grown + grown;
var branch = kept + "x";
trace(kept + " " + grown + " " + doubled + " " + branch);
