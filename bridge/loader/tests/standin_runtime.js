// A stand-in for the runtime's half of the script bridge, loaded into the reference player's page.
// ExternalInterface.call("qov.X.y", ...) evaluates `qov.X.y` in the page, so `window.qov` is a
// proxy that answers every dotted name. Requests are taken apart as the runtime does after the
// player wrote them as XML, answers are encoded as the runtime does and then read back as the
// player reads "<string>" elements. Every request goes to window.oracle.extCalls as
// [name, form id text, argument text, decoded arguments, answer as the movie sees it].
(function () {
  "use strict";
  const R = "<{z}>", ITEM = "<{!z!}>", CLASS = "<{!!z!!}>", ENTRY = "<{!z!!}>";
  const row = (name, type, access, value) => name + R + type + R + access + (value === undefined ? "" : R + value);
  const entry = (name, rows) => name + (rows ? CLASS + rows.map((r) => r + ITEM).join("") : "") + ENTRY;
  const SCHEMA =
    entry("Extensions", []) + entry("Extensions.Net.Ping", []) +
    entry("GlobalVariables", [row("", "string", "ppsv", "")]) +
    entry("@Browser", [row("id", "integer", "set", "-1"), row("width", "integer", "getset", "300"), row("title", "string", "get", "0")]) +
    // The Application entry's last row has no item terminator.
    "Application" + CLASS + [row("title", "string", "getset", " "), row("isMinimized", "boolean", "get", " "),
      row("path", "string", "ppsv", "C:\\\\Apps\\\\"), row("filename", "string", "ppsv", "Saver.scr")].join(ITEM) + ENTRY +
    entry("Application.Timer") +
    entry("System", [row("screenWidth", "string", "ppsv", "1280"), row("isUsingEI", "string", "ppsv", "true"),
      row("cores", "integer", "ppsv", "8"), row("isServer", "boolean", "ppsv", "true"), row("ratio", "number", "ppsv", "1.5")]) +
    entry("Dialogs") + entry("Dialogs.BrowseFile", [row("title", "string", "getset", " ")]) +
    entry("@Forms", [row("id", "string", "@set", "0"), row("type", "string", "@set", "standard"), row("title", "string", "@getset"),
      row("visible", "boolean", "getset"), row("name", "string", "get")]) +
    entry("@HTTP", [row("id", "integer", "set", "-1")]);

  // Modes: "answer" as the runtime does; "pairs" the same, but "qov.initppsv" answers variable
  // pairs; "silent" answers nothing; "null" and "undefined" answer every call with that text.
  const state = { mode: "answer", counter: 0, title: "Saver", nextId: 5,
                  forms: [[7, "main", "standard"], [9, "tools", "transparent"]] };
  window.standinMode = (mode) => { state.mode = mode; return mode; };
  const PAIRS = "greeting=a%20b&dir=C:\\Temp\\&plain";

  const replaceAll = (s, a, b) => s.split(a).join(b);
  // How the player writes a text into a "<string>" element, and how it reads one back.
  const xmlWrite = (s) => String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;").replace(/'/g, "&apos;");
  const xmlRead = (s) => s.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'").replace(/&amp;/g, "&");

  function parseArguments(text) {
    let at = text.indexOf("&lt;{parlo}&gt;"), skip = 15;
    if (at < 0) { at = text.indexOf("<{parlo}>"); skip = 9; }
    if (at < 0) return [];
    return replaceAll(text.slice(at + skip), "&quot;", "").split(",").map((p) => {
      for (const [a, b] of [["&apos;", "'"], ["@co@", ","], ["@dq@", '"'], ['@q@c@q@', '"c"'], ["@c@q@c@", '","'],
                            ["@c@", ","], ["@q@", '"'], ["&lt;", "<"], ["&gt;", ">"], ["@amp@", "&"]]) p = replaceAll(p, a, b);
      return p;
    });
  }

  // Result encoding for a form whose EI-ready flag is false.
  function encode(text) {
    if (text.length) {
      if (text[0] === '"') text = "&quot;" + text.slice(1);
      if (text.length && text[text.length - 1] === '"') text = text.slice(0, -1) + "&quot;";
      if (!text.startsWith("[") && !text.endsWith("]")) text = replaceAll(text, '"', "@q@");
    }
    text = replaceAll(replaceAll(replaceAll(text, "<", "&lt;"), ">", "&gt;"), '"', "&quot;");
    return replaceAll(text, "\\", "\\\\");
  }

  function formList(asking) {
    return state.forms.map(([id, name, mode]) => name + ITEM + mode + (id === asking ? ITEM + "thisForm" : "") + ENTRY).join("");
  }

  const methods = {
    "qov.Application.exit": () => '"bye"',
    "qov.Application.echo": (a) => '"' + a.join("|") + '"',
    "qov.Application.getList": () => '["a","b"]',
    "qov.Application.gettitle": () => '"' + state.title + '"',
    "qov.Application.settitle": (a) => { state.title = a[0]; return "true"; },
    "qov.Application.createForm": (a) => { state.forms.push([10, a[0], a[1] || "standard"]); return "true"; },
    "qov.Browser.create": () => String(state.nextId++),
    "qov.Browser.getwidth": () => "300",
    "qov.Application.getisMinimized": () => "false",
    "qov.HTTP.create": () => "-1",
    "qov.HTTP.setid": () => '"stored"',
  };

  function handle(name, formText, argText) {
    const args = argText === undefined ? [] : parseArguments(xmlWrite(argText));
    let answer;
    if (name === "qov.hasEI") answer = String(state.counter++).padStart(6, "0");
    else if (name === "qov.initialise") answer = SCHEMA;
    else if (name === "qov.initforms") answer = formList(parseInt(formText, 10) || 0);
    else if (name === "qov.initppsv") answer = state.mode === "pairs" ? PAIRS : "invalid";
    else answer = methods[name] ? methods[name](args) : "";
    let seen = xmlRead(encode(answer));
    if (state.mode === "silent") seen = undefined;
    else if (state.mode === "null" || state.mode === "undefined") seen = state.mode;
    if (window.oracle) window.oracle.extCalls.push([name, formText === undefined ? null : formText, argText === undefined ? null : argText, args, seen]);
    return seen;
  }

  function node(path) {
    return new Proxy(function () {}, {
      get: (_, key) => (typeof key === "string" ? node(path + "." + key) : undefined),
      apply: (_, __, args) => handle(path, ...args),
    });
  }
  window.qov = node("qov");
})();
