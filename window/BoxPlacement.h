#pragma once

// Every dialog the toolkit would place itself opens in the middle of the
// window it belongs to, or of the screen when it belongs to none, frame and
// title bar included. The toolkit guesses the frame and puts a box some 20
// pixels above the middle of its window, and 40 to 50 above the screen's;
// here the box is placed with the frame it will have. A dialog the program
// has put somewhere itself is left where it is.
void CentreEveryBox();
