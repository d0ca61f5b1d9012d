// The program's own stock icons, such as "lorvan-home" and "lorvan-trash-full".
#pragma once

void lorvan_stock_icons_register();
