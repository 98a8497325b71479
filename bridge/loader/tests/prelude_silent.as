// As prelude.as, but the stand-in does not answer: the hand-shake finds no runtime.
_global.System = {capabilities: {os: "Windows XP"}};
flash.external.ExternalInterface.call("standinMode", "silent");
loadMovieNum("~swd1.swf", 0);
