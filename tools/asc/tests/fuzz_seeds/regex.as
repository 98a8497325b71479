var r = /x+/g;
