// Plays the part of the runtime's player on Windows: the loader's frame handler runs only there,
// and the reference player reports another system. Then the loader replaces this movie.
_global.System = {capabilities: {os: "Windows XP"}};
flash.external.ExternalInterface.call("standinMode", "answer");
loadMovieNum("~swd8.swf", 0);
